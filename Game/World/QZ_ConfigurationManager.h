#pragma once

// The one object that knows the real screen: its resolutions, the chosen one,
// full screen, the aspect ratio, the game area inside black borders and the
// HUD elements that draw the borders. It tells the camera, screen, input and
// HUD managers when the resolution changed. Main thread.

#include <memory>

#include "Game/Base/QZ_ScreenSizes.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/EngineValueTypes.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/Object.h"

class QZ_HudLayout;
class QZ_ScreenManager;
class QZ_GameCamera;
class QZ_InputManager;
class QZ_GameWorldManager;

class QZ_ConfigurationManager final : public QZ_ScreenSizes
{
public:
    // Made (finding the managers) on first use.
    static QZ_ConfigurationManager& GetInstance();
    // Forgets the instance; the next GetInstance makes a new one.
    static void DestroyInstance();

    QZ_ConfigurationManager();
    ~QZ_ConfigurationManager();

    void SetDefaults();
    // Nothing when the screen already has that size and mode.
    void SetResolution(int32_t aWidth, int32_t aHeight);
    void Initialize(int32_t aWidth, int32_t aHeight, bool aFullscreen);
    void UpdateResolution();
    // The game viewport and the border elements for a screen of Q x R pixels.
    void UpdateBorders(int32_t aWidth, int32_t aHeight);
    // An index outside the list is refused with a message; nothing changes.
    bool ApplyResolution(int32_t index);
    void SetFullScreen(bool fullscreen);
    bool GetFullscreen() const { return mFullscreen; }
    int32_t GetCurrentIndexResolution() const { return mCurrentResolutionIndex; }
    const ScriptRuntime::ArrayRef<OrvexEngine::Resolution>& GetResolutions() const { return mResolutions; }
    float GetScreenWidth() const override;
    float GetScreenHeight() const override;
    float GetAspectRatio() const { return mAspectRatio; }
    OrvexEngine::Vector2 GetViewport() const { return mViewport; }
    OrvexEngine::Vector2 GetBasicGameResolution();
    OrvexEngine::Vector2 GetBasicGameSize() override;
    OrvexEngine::Vector2 GetGameSize() override;
    OrvexEngine::Vector2 GetGamePlusBordersSize() override;
    float GetScreenWithoutBordersWidth() override;
    float GetScreenWithoutBordersHeight() override;
    float GetBlackBorderX() override;
    float GetBlackBorderY() override;

private:
    // Each manager is found again whenever it is not alive: the first user
    // (the camera, at boot) comes before most managers exist.
    QZ_ScreenManager& Screens();
    QZ_HudLayout& Hud();
    QZ_GameCamera& Camera();
    QZ_InputManager& Input();
    // Puts both elements of a pair on the HUD at one position and scale.
    void ShowBorderPair(const char* first, const char* second, OrvexEngine::Vector3 position,
                        OrvexEngine::Vector3 scale);
    void RemoveBorderPair(const char* first, const char* second);

    // A window until the player asks for full screen (the picture screen's
    // switch, which starts off): on a device the screen is always full, and
    // a window system gives its window the display only when asked.
    bool mFullscreen = false;
    OrvexEngine::Vector2 mViewport;
    ScriptRuntime::ArrayRef<OrvexEngine::Resolution> mResolutions;
    int32_t mCurrentResolutionIndex = 0;
    // The HUD manager, reached through the layout it answers.
    ScriptRuntime::Ref<OrvexEngine::Object> hudManager;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    float mAspectRatio = 0.0f;
};
