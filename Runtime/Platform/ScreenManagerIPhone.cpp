#include "Runtime/Platform/ScreenManagerIPhone.h"

#include <memory>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/LowerResBlitTexture.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
std::unique_ptr<ScreenManager> gScreenManager;

// Process-wide state of the platform's screen, kept outside the object.
int gSurfaceWidth = 0;
int gSurfaceHeight = 0;
int gCurrentWidth = 0;
int gCurrentHeight = 0;
int gRequestedWidth = -1;
int gRequestedHeight = -1;
int gCurrentOrientation = 0;
int gRequestedOrientation = 0;
bool gIdleTimerEnabled = true;
float gDeviceDPI = -1.0f;
std::vector<Resolution> gScreenResolutions;
RotationAttempt gRotationAttempt = nullptr;

bool IsPortraitLike(int o)
{
    return o == 1 || o == 2;
}

bool IsLandscapeLike(int o)
{
    return o == 3 || o == 4;
}

// Turns the requested size to the shape of orientation o when it disagrees.
void FitRequestedSizeTo(int o)
{
    if (gRequestedWidth < 1 || gRequestedHeight < 1)
        return;
    if ((IsPortraitLike(o) && gRequestedHeight < gRequestedWidth) ||
        (IsLandscapeLike(o) && gRequestedWidth < gRequestedHeight))
        std::swap(gRequestedWidth, gRequestedHeight);
}
} // namespace

ScreenManager::~ScreenManager()
{
    if (m_LowerResBlitTextureID != 0)
        DestroyLowerResBlitTexture(dynamic_cast<LowerResBlitTexture*>(FindObjectByInstanceID(m_LowerResBlitTextureID)));
}

LowerResBlitTexture& ScreenManager::GetLowerResBlitTexture()
{
    auto* texture = m_LowerResBlitTextureID != 0
                        ? dynamic_cast<LowerResBlitTexture*>(FindObjectByInstanceID(m_LowerResBlitTextureID))
                        : nullptr;
    if (texture == nullptr)
    {
        texture = CreateLowerResBlitTexture();
        m_LowerResBlitTextureID = texture->GetInstanceID();
    }
    return *texture;
}

void ScreenManager::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullScreen = fullScreen ? 1 : 0;
    m_PendingRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    bool applied = false;
    if (m_PendingWidth != -1 && m_PendingHeight != -1)
    {
        SetResolutionImmediate(m_PendingWidth, m_PendingHeight, m_PendingFullScreen == 1, m_PendingRefreshRate);
        m_PendingWidth = m_PendingHeight = -1;
        applied = true;
    }
    if (m_PendingFullScreen != -1)
    {
        const bool wanted = m_PendingFullScreen != 0;
        if (IsFullscreen() != wanted)
        {
            SetResolutionImmediate(GetWidth(), GetHeight(), wanted, 0);
            applied = true;
        }
        m_PendingFullScreen = -1;
    }
    return applied;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetScreenSize(float width, float height)
{
    m_Width = unsigned(width + 0.5f);
    m_Height = unsigned(height + 0.5f);
}

void ScreenManager::SetAllowedOrientation(int bit, bool allowed)
{
    if (allowed)
        m_AutorotationMask |= bit;
    else
        m_AutorotationMask &= ~bit;
    if (gRotationAttempt != nullptr)
        gRotationAttempt();
}

void ScreenManager::InitAutorotationFromSettings()
{
    PlayerSettings* settings = GetPlayerSettingsRaw();
    if (settings == nullptr)
        return;
    SetAllowedOrientation(1, settings->allowedAutorotateToPortrait);
    SetAllowedOrientation(2, settings->allowedAutorotateToPortraitUpsideDown);
    SetAllowedOrientation(8, settings->allowedAutorotateToLandscapeRight);
    SetAllowedOrientation(4, settings->allowedAutorotateToLandscapeLeft);
}

void ScreenManager::ApplyDefaultOrientation(int setting)
{
    static const int kOrientationOfSetting[4] = {1, 2, 4, 3};
    if (setting >= 0 && setting < 4)
        RequestOrientation(kOrientationOfSetting[setting]);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}

bool ScreenManager::IsOrientationAllowed(int orientation) const
{
    return orientation >= 1 && orientation <= 4 && (m_AutorotationMask & (1 << (orientation - 1))) != 0;
}

void ScreenManagerIPhone::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    if (width > 0 && height > 0)
    {
        const int o = gRequestedOrientation == 5 ? gCurrentOrientation : gRequestedOrientation;
        if ((IsLandscapeLike(o) && width < height) || (IsPortraitLike(o) && height < width))
            std::swap(width, height);
    }
    gRequestedWidth = width;
    gRequestedHeight = height;
}

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool fullScreen, int)
{
    // A size is asked for only in a window and only when it differs from the
    // screen's: the game sets its current size again at every start.
    const bool resize = !fullScreen && width > 0 && height > 0 && (width != GetWidth() || height != GetHeight());
    if (fullScreen != m_FullScreen || resize)
    {
        m_FullScreen = fullScreen;
        NotifyShellScreenModeRequested(resize ? width : 0, resize ? height : 0, fullScreen);
    }
    return true;
}

std::vector<Resolution> ScreenManagerIPhone::GetResolutions()
{
    return gScreenResolutions;
}

void SetScreenResolutions(const std::vector<Resolution>& resolutions)
{
    gScreenResolutions = resolutions;
}

Resolution ScreenManagerIPhone::GetCurrentResolution()
{
    return Resolution{gCurrentWidth, gCurrentHeight, 60};
}

int ScreenManagerIPhone::GetSleepTimeout()
{
    return gIdleTimerEnabled ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    gIdleTimerEnabled = timeout != -1;
}

int ScreenManagerIPhone::GetWidth()
{
    return gCurrentWidth;
}

int ScreenManagerIPhone::GetHeight()
{
    return gCurrentHeight;
}

float ScreenManagerIPhone::GetDPI()
{
    return gDeviceDPI;
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    gRequestedOrientation = orientation;
    FitRequestedSizeTo(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation()
{
    return gCurrentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::OnSurfaceSizeChanged(int width, int height, int orientation)
{
    gSurfaceWidth = width;
    gSurfaceHeight = height;
    const unsigned w = unsigned(width), h = unsigned(height);
    int o = orientation;
    if (o == 1 && h < w)
        o = 3;
    else if (o == 2 && h < w)
        o = 4;
    else if (o == 3 && w < h)
        o = 2;
    else if (o == 4 && w < h)
        o = 1;
    gCurrentOrientation = o;
    FitRequestedSizeTo(o);
    gCurrentWidth = gRequestedWidth > 0 ? gRequestedWidth : width;
    gCurrentHeight = gRequestedHeight > 0 ? gRequestedHeight : height;
}

void ScreenManagerIPhone::OnSurfaceRecreated(int width, int height)
{
    gCurrentWidth = width;
    gCurrentHeight = height;
}

int ScreenManagerIPhone::GetRequestedWidth()
{
    return gRequestedWidth;
}

int ScreenManagerIPhone::GetRequestedHeight()
{
    return gRequestedHeight;
}

int ScreenManagerIPhone::GetSystemWidth()
{
    return gSurfaceWidth;
}

int ScreenManagerIPhone::GetSystemHeight()
{
    return gSurfaceHeight;
}

void InitScreenManager()
{
    gScreenManager = std::make_unique<ScreenManagerIPhone>();
}

void ReleaseScreenManager()
{
    gScreenManager.reset();
}

ScreenManager& GetScreenManager()
{
    return *gScreenManager;
}

ScreenManager* GetScreenManagerOrNull()
{
    return gScreenManager.get();
}

int GetRequestedOrientation()
{
    return gRequestedOrientation;
}

void ResetScreenManagerState()
{
    gSurfaceWidth = gSurfaceHeight = 0;
    gCurrentWidth = gCurrentHeight = 0;
    gRequestedWidth = gRequestedHeight = -1;
    gCurrentOrientation = gRequestedOrientation = 0;
    gIdleTimerEnabled = true;
    gScreenResolutions.clear();
}

void SetRotationAttemptCallback(RotationAttempt callback)
{
    gRotationAttempt = callback;
}

bool IsIdleTimerEnabled()
{
    return gIdleTimerEnabled;
}

void SetIdleTimerEnabled(bool enabled)
{
    gIdleTimerEnabled = enabled;
}

void SetDeviceDPI(float dpi)
{
    gDeviceDPI = dpi;
}

int ScreenManagerModule::GetScreenWidth()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int ScreenManagerModule::GetScreenHeight()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr ? screen->GetHeight() : 0;
}

void ScreenManagerModule::SetCursorInsideWindow(bool inside)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->SetCursorInsideWindow(inside);
}

void ScreenManagerModule::ResetCursorState()
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
    {
        screen->SetCursorInsideWindow(false);
        screen->SetAllowCursorLock(false);
    }
}

bool ScreenManagerModule::ApplyPendingScreenChanges()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr && screen->ApplyRequestedResolution();
}
