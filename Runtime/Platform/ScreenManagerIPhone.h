#pragma once

// The screen manager: the screen's size, requested resolution and
// orientation, which orientations the device may turn to, and the sleep
// timeout. The shell reports every change of the render surface; the
// requested size keeps the shape of the orientation. Main thread.
//
// Orientations: 0 unknown, 1 portrait, 2 portrait upside down, 3 landscape
// left, 4 landscape right, 5 auto-rotation (a request only). Mask bit of
// orientation n: 1 << (n - 1).

#include <vector>

#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"

class LowerResBlitTexture;

struct Resolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

class ScreenManager
{
public:
    virtual ~ScreenManager();

    virtual void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int, int, bool, int) { return false; }
    virtual std::vector<Resolution> GetResolutions() { return {}; }
    virtual Resolution GetCurrentResolution() { return Resolution{GetWidth(), GetHeight(), 0}; }
    virtual bool GetShowCursor() { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() { return false; }
    virtual void SetLockCursor(bool) {}
    virtual int GetSleepTimeout() { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool GetCursorInsideWindow() { return m_CursorInsideWindow; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() { return int(m_Width); }
    virtual int GetHeight() { return int(m_Height); }
    virtual float GetDPI() { return 0.0f; }
    virtual bool IsFullscreen() { return m_FullScreen; }
    virtual bool IsStereoscopic() { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetScreenSize(float width, float height);
    virtual void SetAllowedOrientation(int bit, bool allowed);

    // From the player settings' four auto-rotation permissions.
    void InitAutorotationFromSettings();
    // The default orientation setting 0..3 as a request; other values nothing.
    void ApplyDefaultOrientation(int setting);
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    int GetAutorotationMask() const { return m_AutorotationMask; }
    int GetBaseRequestedOrientation() const { return m_RequestedOrientation; }
    bool IsOrientationAllowed(int orientation) const;
    // The texture that stands for a frame rendered below the screen's size
    // while it is copied onto the screen; made on first use, kept till the end.
    LowerResBlitTexture& GetLowerResBlitTexture();

protected:
    int m_PendingWidth = -1;
    int m_PendingHeight = -1;
    int m_PendingFullScreen = -1;
    int m_PendingRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_FullScreen = false;
    unsigned m_Width = 0;
    unsigned m_Height = 0;
    int m_AutorotationMask = 0;
    int m_ScreenOrientation = 1;
    int m_RequestedOrientation = 0;
    // By instance id: the engine's shutdown may destroy every object first.
    int m_LowerResBlitTextureID = 0;
};

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate) override;
    // The shell is told of the screen the game asked for (a window system's
    // shell sizes its window or fills the display with it).
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    // The sizes the shell offers (SetScreenResolutions); none on a device.
    std::vector<Resolution> GetResolutions() override;
    Resolution GetCurrentResolution() override;
    int GetSleepTimeout() override;
    void SetSleepTimeout(int timeout) override;
    int GetWidth() override;
    int GetHeight() override;
    float GetDPI() override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() override;
    void SetScreenOrientation(int orientation) override;

    // The view was laid out: system resolution and content orientation.
    void OnSurfaceSizeChanged(int width, int height, int orientation);
    // The render surface was rebuilt at this rendering size.
    void OnSurfaceRecreated(int width, int height);

    static int GetRequestedWidth();
    static int GetRequestedHeight();
    // The surface size the view last reported (pixels).
    static int GetSystemWidth();
    static int GetSystemHeight();
};

// The single instance while the engine runs.
void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerOrNull();
// The process-wide orientation the game asked for (read by the view code).
int GetRequestedOrientation();
// Forgets the process-wide state (tests, engine restart).
void ResetScreenManagerState();

// Called when the auto-rotation permissions change (the shell's rotation check).
typedef void (*RotationAttempt)();
void SetRotationAttemptCallback(RotationAttempt callback);
// Idle timer of the system (the window back end may inhibit the screen saver).
bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
// Dots per inch of the device; the shell sets it (negative: unknown).
void SetDeviceDPI(float dpi);
// The screen sizes the shell can give the game (a window's sizes of the
// picture's shape that fit the display), smallest first.
void SetScreenResolutions(const std::vector<Resolution>& resolutions);

// The screen manager as the player's module: size and cursor.
class ScreenManagerModule : public IScreenManager
{
public:
    void CreateScreenManager() override { InitScreenManager(); }
    void DeleteScreenManager() override { ReleaseScreenManager(); }
    int GetScreenWidth() override;
    int GetScreenHeight() override;
    void SetCursorInsideWindow(bool inside) override;
    void ResetCursorState() override;
    bool ApplyPendingScreenChanges() override;
};
