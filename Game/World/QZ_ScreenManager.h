#pragma once

// The level's screens: collected, linked to their neighbours and sorted at
// level set-up; the screen of a position; the current and previous screen;
// the camera glides to a screen the player enters and follows the player
// within a screen larger than the view. Recomputes every screen when the
// resolution changes.

#include "Game/Base/QZ_ScreenMap.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_Screen.h"

class QZ_MenuFlow;

class QZ_ScreenManager : public QZ_ScreenMap
{
    ORVEX_SCRIPT_OBJECT(QZ_ScreenManager, QZ_ScreenMap)
public:
    OrvexEngine::Vector2 gameResolution; // the game's aspect (width, height)
    float extraBorderSize;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Screen>>> levelScreens;
    float screenWidthFactorInPixels;  // one view's width in level units
    float screenHeightFactorInPixels; // one view's height: the basic game height
    float extraBlackBordersSpacePerc;
    ScriptRuntime::Ref<QZ_Screen> currentScreen;
    ScriptRuntime::Ref<QZ_Screen> lastScreen;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    float connectionBorder;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> screenCentersSortedByX;
    bool hasChangedScreen;
    float lastFrameResolutionWidth;
    float lastFrameResolutionHeight;
    bool usingBlackBorders;
    bool usingDistorsionBorders;
    bool usingBlackBordersDefault;

    ~QZ_ScreenManager() override;
    void ScriptConstructor();
    void Initialize() override;
    // The engine's per-frame message: recomputes everything after a resolution change.
    void Update();
    void UpdateResolution();
    void InitializeLevelScreens();
    void AddScreen(ScriptRuntime::Ref<QZ_Screen> screen);
    ScriptRuntime::Ref<QZ_Screen> GetScreen(int32_t id);
    ScriptRuntime::Ref<QZ_Screen> GetCurrentScreen() const { return currentScreen; }
    ScriptRuntime::Ref<QZ_Screen> GetLastScreen() const { return lastScreen; }
    int32_t GetCurrentScreenNumber();
    ScriptRuntime::Ref<QZ_Screen> CalculateScreenByPosition(OrvexEngine::Vector3 position,
                                                            bool calculateNearestIfNotFound);
    bool SameScreen(OrvexEngine::Vector3 position1, OrvexEngine::Vector3 position2) override
    {
        return SameScreen(position1, position2, false);
    }
    bool SameScreen(OrvexEngine::Vector3 position1, OrvexEngine::Vector3 position2, bool calculateNearestIfNotFound);
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> GetScreenCameraCenterSortedByX();
    void UpdateCurrentScreen() override;
    void SetScreenWithTransition(ScriptRuntime::Ref<QZ_Screen> screen);
    void SetScreenWithTransition(ScriptRuntime::Ref<ScriptRuntime::String> name);
    void SetScreenWithoutTransition(ScriptRuntime::Ref<QZ_Screen> screen);
    void SetScreenWithoutTransition(ScriptRuntime::Ref<ScriptRuntime::String> name);
    void ReturnToLastCheckPoint(QZ_GameCamera::CameraMode cameraMode);
    void ResetCameraPosition();
    bool IsAtScreenBorder(OrvexEngine::Vector3 position, Direction direction, float percMargin) override;
    bool HasChangedScreen() const { return hasChangedScreen; }
    void Reset() { hasChangedScreen = false; }
    ScreenCenterDisplacement GetCurrentScreenCenterDisplacement() const;
    ScreenCenterDisplacement GetLastScreenCenterDisplacement() const;

    // ---- As the lower folders see it ----------------------------------------------------
    ScriptRuntime::Ref<QZ_ScreenArea> ScreenAt(OrvexEngine::Vector3 position, bool nearestIfNotFound) override
    {
        return CalculateScreenByPosition(position, nearestIfNotFound);
    }
    ScriptRuntime::Ref<QZ_ScreenArea> CurrentScreen() const override { return currentScreen; }
    ScriptRuntime::Ref<QZ_ScreenArea> PreviousScreen() const override { return lastScreen; }
    int32_t GetScreenCount() const override { return levelScreens->Count(); }
    float GetScreenWidthFactor() const override { return screenWidthFactorInPixels; }
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> GetScreenCentersSortedByX() const override
    {
        return screenCentersSortedByX;
    }

private:
    ScriptRuntime::Ref<QZ_Screen> FindScreenByName(const ScriptRuntime::Ref<ScriptRuntime::String>& name);
};
