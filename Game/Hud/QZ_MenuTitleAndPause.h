#pragma once

// Small behaviours beside the game-state machine: the main menu's title,
// which pulses in size and transparency and scrolls its texture; a
// stand-alone pause overlay drawn with the immediate-mode GUI and driven by
// the time scale; and the first-run controls screen's buttons that start the
// game.

#include "Game/Base/QZ_Logic.h"
#include "Game/Hud/QZ_HudHideByMoving.h"
#include "Game/Widgets/QZ_HudButton.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/Texture.h"

class QZ_HudLoading;
class QZ_MenuManager;
class QZ_ProfileManager;

class QZ_MenuQuorvantheTitle : public QZ_HudHideByMoving
{
    ORVEX_SCRIPT_OBJECT(QZ_MenuQuorvantheTitle, QZ_HudHideByMoving)
public:
    float currentScaling; // phase, 0 to 1
    bool scalingUp;
    bool scaling;
    float scalingSpeed;
    float relativeScaling;
    float minRelativeScalingAmountPerFrame;
    bool isAlphaUp;
    float currentA;
    float minAlpha;
    float maxAlpha;
    float alphaSpeed;
    float currentOffset;
    float offsetDisplacementSpeed;

    ~QZ_MenuQuorvantheTitle() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Update() override;
    void UpdateEffects();
};

class QZ_PauseOnlyGUI : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_PauseOnlyGUI, QZ_Logic)
public:
    ScriptRuntime::Ref<OrvexEngine::Texture2D> PauseTexture;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> QuitTexture;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> ResumeTexture;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> ResetTexture;
    bool hasBeenActivated; // a return to the main menu is pending
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;

    enum class Control
    {
        Picture,
        Quit,
        Resume,
        BackToMenu,
    };

    ~QZ_PauseOnlyGUI() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnMouseUp();
    void OnGUI();
    void Update() override;

    // In GUI pixels over the game area without its black borders.
    static OrvexEngine::Rect ControlRect(Control control, float width, float height);
    void PressQuit();
    void PressResume();
    void PressBackToMenu();
};

class QZ_PlayerMode : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_PlayerMode, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> mGameWorldManager;
    ScriptRuntime::Ref<QZ_MenuManager> mMenuManager;
    ScriptRuntime::Ref<OrvexEngine::Mesh> SelectedTouchedMesh;
    ScriptRuntime::Ref<QZ_ProfileManager> mProfileManager;
    bool doFadeOutAndLoadFirstLevelAfterSelection;

    ~QZ_PlayerMode() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
    void ForceNormalMesh();
};

class QZ_PlayerModeSingle : public QZ_PlayerMode
{
    ORVEX_SCRIPT_OBJECT(QZ_PlayerModeSingle, QZ_PlayerMode)
public:
    ~QZ_PlayerModeSingle() override;
};

class QZ_PlayerModeTwo : public QZ_PlayerMode
{
    ORVEX_SCRIPT_OBJECT(QZ_PlayerModeTwo, QZ_PlayerMode)
public:
    ~QZ_PlayerModeTwo() override;
};
