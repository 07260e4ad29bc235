#pragma once

// The HUD's two debug aids: a text that shows the loaded level, the last
// debug line, the screen, the quality level, the frame rate of the last
// second and the allocated memory; and a button that skips the level.

#include "Game/Base/GameState.h"
#include "Game/Widgets/QZ_HudButton.h"
#include "Game/Widgets/QZ_HudText.h"

class QZ_GameWorldManager;
class QZ_IphoneDebugPanel;

class QZ_HudBetaDebug : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudBetaDebug, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    int32_t lastScreenId;
    int32_t numFrames;     // level data, kept for the content
    int32_t currentFrames; // frames counted in the running second
    float countSecond;     // time left of the running second
    int32_t actualFPS;     // frames of the last full second
    float totalTime;       // kept for the content
    ScriptRuntime::Ref<ScriptRuntime::String> lastLog;

    ~QZ_HudBetaDebug() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Update() override;
    // Rewrites the text when forced or when the screen changed.
    void UpdateText(bool force);
    void SetLastLog(ScriptRuntime::Ref<ScriptRuntime::String> aLastLog);
};

// Released, it forces the level change of the level it is in.
class QZ_HudDebugPanel : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudDebugPanel, QZ_HudButton)
public:
    GameState nextGameState;                            // level data, kept for the content
    ScriptRuntime::Ref<QZ_IphoneDebugPanel> debugPanel; // kept for the content

    ~QZ_HudDebugPanel() override;
    void ApplyHudElementEffects() override;
};
